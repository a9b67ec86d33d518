# A URL protection policy is imported by the configuration's ID and the URL protection policy's ID:
# `CONFIG_ID:URL_PROTECTION_POLICY_ID`.
terraform import tivrak_appsec_url_protection_policy.example 12345:678
