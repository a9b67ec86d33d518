# A reputation profile's action is imported by the configuration's ID, the policy's ID and the
# profile's ID: `CONFIG_ID:SECURITY_POLICY_ID:REPUTATION_PROFILE_ID`.
terraform import tivrak_appsec_reputation_profile_action.example 12345:shop_54321:2506501
