resource "tivrak_property_bootstrap" "downloads" {
  name                = "downloads.example.com"
  contract_id         = "ctr_1-ABCDE"
  group_id            = "grp_12345"
  product_id          = "prd_Download_Delivery"
  use_hostname_bucket = true
}

resource "tivrak_edge_hostname" "downloads" {
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
  product_id    = "prd_Download_Delivery"
  edge_hostname = "downloads.example.com.secure.tivrak.net"
  ip_behavior   = "IPV6_COMPLIANCE"
  certificate   = 123456
}

# Two hostnames of the property on staging, each with a certificate the platform provisions.
resource "tivrak_property_hostname_bucket" "example" {
  property_id   = tivrak_property_bootstrap.downloads.id
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
  network       = "STAGING"
  note          = "Download hostnames"
  notify_emails = ["ops@example.com"]

  hostnames = {
    "downloads.example.com" = {
      cert_provisioning_type = "DEFAULT"
      edge_hostname_id       = tivrak_edge_hostname.downloads.id
    }
    "files.example.com" = {
      cert_provisioning_type = "DEFAULT"
      edge_hostname_id       = tivrak_edge_hostname.downloads.id
    }
  }
}
