# The order of a policy's content protection rules is imported by its configuration and security
# policy: `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_truvam_content_protection_rule_sequence.example 43253:shop_123456
