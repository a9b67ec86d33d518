# An include activation is imported by the include's contract, group and ID and the network,
# joined by colons: `CONTRACT_ID:GROUP_ID:INCLUDE_ID:NETWORK`.
terraform import tivrak_property_include_activation.example ctr_1-ABCDE:grp_12345:inc_123456:STAGING
