resource "tivrak_property" "downloads" {
  name        = "downloads.example.com"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"

  hostnames {
    cname_from             = "downloads.example.com"
    cname_to               = "downloads.example.com.secure.tivrak.net"
    cert_provisioning_type = "DEFAULT"
  }
}

# Proves ownership of the property's hostname after the property was created with it.
resource "tivrak_property_domainownership_late_validation" "example" {
  hostnames = ["downloads.example.com"]

  timeouts {
    create = "1h"
  }

  depends_on = [tivrak_property.downloads]
}
