# A policy's protections are imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_security_policy_protections.example 12345:shop_54321
