# Secondary zone

# A zone that the DNS service transfers from the customer's own master servers, authenticated with
# a TSIG key.
variable "tsig_secret" {
  type      = string
  sensitive = true
}

resource "tivrak_dns_zone" "secondary" {
  contract = "ctr_1-ABCDE"
  group    = "12345"
  zone     = "shop.example.com"
  type     = "SECONDARY"
  masters  = ["192.0.2.10", "2001:db8::10"]

  tsig_key {
    name      = "transfer.shop.example.com"
    algorithm = "hmac-sha256"
    secret    = var.tsig_secret
  }
}
