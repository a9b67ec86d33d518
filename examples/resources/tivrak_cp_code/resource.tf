# A CP code to report and bill the downloads' traffic on. The platform cannot delete a CP code:
# a destroy only removes it from the state.
resource "tivrak_cp_code" "example" {
  name        = "downloads"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"
}
