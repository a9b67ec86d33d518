# A CP code is imported by its ID, its contract and its group, each with or without its prefix:
# `CP_CODE_ID,CONTRACT_ID,GROUP_ID`.
terraform import tivrak_cp_code.example cpc_123456,ctr_1-ABCDE,grp_12345
