resource "tivrak_edge_hostname" "downloads" {
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
  product_id    = "prd_Download_Delivery"
  edge_hostname = "downloads.example.com.secure.tivrak.net"
  ip_behavior   = "IPV6_COMPLIANCE"
  certificate   = 123456
}

# The rule tree, kept in files beside the configuration.
data "tivrak_property_rules_template" "downloads" {
  template_file = "property-snippets/main.json"
}

# A property that serves downloads.example.com through the edge hostname, with a certificate the
# platform provisions itself.
resource "tivrak_property" "example" {
  name        = "downloads.example.com"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"
  rule_format = "v2025-10-16"
  rules       = data.tivrak_property_rules_template.downloads.json

  hostnames {
    cname_from             = "downloads.example.com"
    cname_to               = tivrak_edge_hostname.downloads.edge_hostname
    cert_provisioning_type = "DEFAULT"
  }
}
