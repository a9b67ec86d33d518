# A rate policy's action is imported by the configuration's ID, the policy's ID and the rate
# policy's ID: `CONFIG_ID:SECURITY_POLICY_ID:RATE_POLICY_ID`.
terraform import tivrak_appsec_rate_policy_action.example 12345:shop_54321:134644
