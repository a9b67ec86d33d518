# The JA4 fingerprint setting is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_advanced_settings_ja4_fingerprint.example 12345
