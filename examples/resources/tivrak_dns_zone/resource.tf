# Primary zone

# A primary zone signed with DNSSEC, whose changes its secondaries are told of.
resource "tivrak_dns_zone" "example" {
  contract       = "ctr_1-ABCDE"
  group          = "12345"
  zone           = "example.com"
  type           = "PRIMARY"
  comment        = "Storefront zone"
  sign_and_serve = true

  outbound_zone_transfer {
    enabled        = true
    acl            = ["192.0.2.0/24"]
    notify_targets = ["192.0.2.53"]
  }
}
