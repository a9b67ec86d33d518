# A rate policy is imported by the configuration's ID and the rate policy's ID:
# `CONFIG_ID:RATE_POLICY_ID`.
terraform import tivrak_appsec_rate_policy.example 12345:134644
