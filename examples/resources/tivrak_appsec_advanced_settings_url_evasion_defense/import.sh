# URL evasion defense is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_advanced_settings_url_evasion_defense.example 12345
