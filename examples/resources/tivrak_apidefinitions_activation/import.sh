# An activation is imported by the API's ID and the network it is active on, separated by a colon:
# `API_ID:NETWORK`, the network being `STAGING` or `PRODUCTION`. The version is the one active there.
terraform import tivrak_apidefinitions_activation.example 123456:STAGING
