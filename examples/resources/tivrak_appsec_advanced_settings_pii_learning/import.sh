# The personal-data learning setting is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_advanced_settings_pii_learning.example 12345
