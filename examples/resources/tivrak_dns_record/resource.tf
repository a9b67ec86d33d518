resource "tivrak_dns_zone" "storefront" {
  contract = "ctr_1-ABCDE"
  group    = "12345"
  zone     = "example.com"
  type     = "PRIMARY"
}

# The addresses that www answers with, for five minutes.
resource "tivrak_dns_record" "example" {
  zone       = tivrak_dns_zone.storefront.zone
  name       = "www.example.com"
  recordtype = "A"
  ttl        = 300
  target     = ["192.0.2.10", "192.0.2.11"]
}
