# An empty property whose hostnames are kept in its hostname bucket; a tivrak_property resource
# gives it its rules through property_id.
resource "tivrak_property_bootstrap" "example" {
  name                = "downloads.example.com"
  contract_id         = "ctr_1-ABCDE"
  group_id            = "grp_12345"
  product_id          = "prd_Download_Delivery"
  use_hostname_bucket = true
}
