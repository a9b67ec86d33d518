# The pragma header setting is imported by the configuration's ID, followed for a policy's override
# by a colon and the policy's ID: `CONFIG_ID[:SECURITY_POLICY_ID]`.
terraform import tivrak_appsec_advanced_settings_pragma_header.example 12345
terraform import tivrak_appsec_advanced_settings_pragma_header.example 12345:shop_54321
