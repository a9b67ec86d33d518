# A content protection rule is imported by its configuration, its security policy and its rule ID:
# `CONFIG_ID:SECURITY_POLICY_ID:CONTENT_PROTECTION_RULE_ID`.
terraform import tivrak_truvam_content_protection_rule.example 43253:shop_123456:fa3e5d0b-2c7a-4e81-9d6f-5b1c8a2e7f34
