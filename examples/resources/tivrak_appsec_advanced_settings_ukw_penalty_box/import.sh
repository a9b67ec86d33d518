# The penalty box setting is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_advanced_settings_ukw_penalty_box.example 12345
