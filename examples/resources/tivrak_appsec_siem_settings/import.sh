# The SIEM settings are imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_siem_settings.example 12345
