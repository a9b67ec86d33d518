# A URL protection policy's actions are imported by the configuration's ID, the policy's ID and the
# URL protection policy's ID: `CONFIG_ID:SECURITY_POLICY_ID:URL_PROTECTION_POLICY_ID`.
terraform import tivrak_appsec_url_protection_action.example 12345:shop_54321:678
