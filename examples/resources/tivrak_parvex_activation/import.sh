# An activation is imported by the number of its configuration, which must be active:
# `CONFIGURATION_ID`.
terraform import tivrak_parvex_activation.example 1234
