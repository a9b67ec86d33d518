# An activation is imported by the list ID and the network, separated by a colon:
# `LIST_ID:NETWORK`, the network being `STAGING` or `PRODUCTION`.
terraform import tivrak_clientlist_activation.example 12345_STOREFRONTBLOCKED:STAGING
