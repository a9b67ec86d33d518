# A property is imported by its ID, optionally with its contract and group, and optionally with
# the version to read (a number, "latest", or a network to take the version active there):
# `PROPERTY_ID[,CONTRACT_ID,GROUP_ID][,VERSION]`. A property that `tivrak_property_bootstrap`
# created takes a last part "property-bootstrap".
terraform import tivrak_property.example prp_123456
terraform import tivrak_property.example prp_123456,ctr_1-ABCDE,grp_12345,3
terraform import tivrak_property.example prp_123456,ctr_1-ABCDE,grp_12345,property-bootstrap
