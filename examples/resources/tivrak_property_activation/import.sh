# An activation is imported by its property's ID and its network, joined by a colon:
# `PROPERTY_ID:NETWORK`.
terraform import tivrak_property_activation.example prp_123456:STAGING
