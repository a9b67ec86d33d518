# A domain is imported by its name, optionally followed by its group and its contract, separated
# by commas: `DOMAIN[,GROUP_ID[,CONTRACT_ID]]`.
terraform import tivrak_sarn_domain.example storefront.sarn.net
terraform import tivrak_sarn_domain.example storefront.sarn.net,12345,ctr_1-ABCDE
