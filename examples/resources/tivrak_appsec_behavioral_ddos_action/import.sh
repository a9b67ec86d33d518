# A behavioral DDoS profile's action is imported by the configuration's ID, the policy's ID and the
# profile's ID: `CONFIG_ID:SECURITY_POLICY_ID:BEHAVIORAL_DDOS_PROFILE_ID`.
terraform import tivrak_appsec_behavioral_ddos_action.example 12345:shop_54321:678
