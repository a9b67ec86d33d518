# An edge hostname on the secure network that answers over IPv4 and IPv6, for a download use case.
resource "tivrak_edge_hostname" "example" {
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
  product_id    = "prd_Download_Delivery"
  edge_hostname = "downloads.example.com.secure.tivrak.net"
  ip_behavior   = "IPV6_COMPLIANCE"
  certificate   = 123456
  ttl           = 21600

  use_cases = jsonencode([
    {
      option  = "BACKGROUND"
      type    = "GLOBAL"
      useCase = "Download_Mode"
    },
  ])

  status_update_email = ["ops@example.com"]

  timeouts {
    default = "1h"
  }
}
