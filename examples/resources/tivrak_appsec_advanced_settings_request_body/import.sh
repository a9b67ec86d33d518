# Request body inspection is imported by the configuration's ID, followed for a policy's override
# by a colon and the policy's ID: `CONFIG_ID[:SECURITY_POLICY_ID]`.
terraform import tivrak_appsec_advanced_settings_request_body.example 12345:shop_54321
terraform import tivrak_appsec_advanced_settings_request_body.configuration 12345
