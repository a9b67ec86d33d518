# An include is imported by its contract, its group and its ID, joined by colons:
# `CONTRACT_ID:GROUP_ID:INCLUDE_ID`.
terraform import tivrak_property_include.example ctr_1-ABCDE:grp_12345:inc_123456
