# A policy's bot management settings are imported by its configuration and security policy:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_truvam_bot_management_settings.example 43253:shop_123456
