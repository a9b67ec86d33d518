# A weighted traffic-management domain; changes wait until they have propagated.
resource "tivrak_sarn_domain" "example" {
  name                    = "storefront.sarn.net"
  type                    = "weighted"
  contract                = "ctr_1-ABCDE"
  group                   = "12345"
  comment                 = "Storefront traffic"
  email_notification_list = ["ops@example.com"]
}
