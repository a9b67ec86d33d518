# A policy's API constraints protection switch is imported by the configuration's ID and the
# policy's ID: `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_api_constraints_protection.example 12345:shop_54321
