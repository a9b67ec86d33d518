# An activation is imported by the configuration's ID, the version and the network (STAGING or
# PRODUCTION): `CONFIG_ID:VERSION:NETWORK`.
terraform import tivrak_appsec_activations.example 12345:7:STAGING
