# A policy's rule upgrade is imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_rule_upgrade.example 12345:shop_54321
