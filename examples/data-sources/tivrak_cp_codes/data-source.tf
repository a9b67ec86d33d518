# The CP codes of one contract and group that serve the download delivery product.
data "tivrak_cp_codes" "example" {
  contract_id          = "ctr_1-ABCDE"
  group_id             = "grp_12345"
  filter_by_product_id = "prd_Download_Delivery"
}

output "cp_codes" {
  value = data.tivrak_cp_codes.example.cp_codes
}
