# A policy's penalty box is imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_penalty_box.example 12345:shop_54321
