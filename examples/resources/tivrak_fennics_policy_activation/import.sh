# A policy activation is imported by its policy's ID and the network, staging or prod:
# `POLICY_ID:NETWORK`.
terraform import tivrak_fennics_policy_activation.example 123456:staging
