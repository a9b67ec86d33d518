# A policy's JavaScript injection settings are imported by its configuration and security policy:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_truvam_javascript_injection.example 43253:shop_123456
