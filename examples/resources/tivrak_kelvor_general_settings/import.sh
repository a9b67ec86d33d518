# General settings are imported by their configuration and security policy: `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_kelvor_general_settings.example 43253:shop_123456
