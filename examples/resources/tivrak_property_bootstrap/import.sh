# A property is imported by its ID, optionally with its contract and group:
# `PROPERTY_ID[,CONTRACT_ID,GROUP_ID]`.
terraform import tivrak_property_bootstrap.example prp_123456
terraform import tivrak_property_bootstrap.example prp_123456,ctr_1-ABCDE,grp_12345
