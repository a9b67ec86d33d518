# A new security configuration that protects two hostnames of one contract and group.
resource "tivrak_appsec_configuration" "example" {
  name        = "Storefront"
  description = "Security configuration of the storefront hostnames"
  contract_id = "1-ABCDE"
  group_id    = "12345"
  host_names  = ["www.example.com", "shop.example.com"]
}
