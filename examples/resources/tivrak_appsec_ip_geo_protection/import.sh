# A policy's IP/geo protection switch is imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_ip_geo_protection.example 12345:shop_54321
