# The prefetch setting is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_advanced_settings_prefetch.example 12345
