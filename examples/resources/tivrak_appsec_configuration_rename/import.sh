# A configuration's name is imported by the configuration's ID: `CONFIG_ID`.
terraform import tivrak_appsec_configuration_rename.example 12345
