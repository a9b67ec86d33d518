# An activation is imported by the CA set's ID and the network, separated by a colon:
# `CA_SET_ID:NETWORK`, the network being `STAGING` or `PRODUCTION`.
terraform import tivrak_mtlstruststore_ca_set_activation.example 12345:STAGING
