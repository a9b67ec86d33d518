# A policy's penalty box conditions are imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_penalty_box_conditions.example 12345:shop_54321
