# A policy's rapid rules are imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_rapid_rules.example 12345:shop_54321
