# A policy's IP/geo firewall is imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_ip_geo.example 12345:shop_54321
