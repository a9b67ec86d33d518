# An edge hostname is imported by its ID, its contract and its group, each with or without its
# prefix: `EDGE_HOSTNAME_ID,CONTRACT_ID,GROUP_ID`.
terraform import tivrak_edge_hostname.example ehn_895822,ctr_1-ABCDE,grp_12345
