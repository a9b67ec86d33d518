# A security configuration is imported by its ID: `CONFIG_ID`.
terraform import tivrak_appsec_configuration.example 12345
