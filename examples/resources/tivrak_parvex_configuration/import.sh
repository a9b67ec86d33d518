# A configuration is imported by its number on the platform: `CONFIGURATION_ID`.
terraform import tivrak_parvex_configuration.example 1234
