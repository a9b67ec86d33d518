# A hostname bucket is imported by its property's ID and the network, optionally followed by the
# contract and the group, joined by colons: `PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]`.
terraform import tivrak_property_hostname_bucket.example prp_123456:STAGING
terraform import tivrak_property_hostname_bucket.example prp_123456:STAGING:ctr_1-ABCDE:grp_12345
