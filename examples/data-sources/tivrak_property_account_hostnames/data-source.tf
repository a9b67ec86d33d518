# The hostnames of the whole account that are active on production under example.com.
data "tivrak_property_account_hostnames" "example" {
  hostname = "*.example.com"
  network  = "PRODUCTION"
}

output "hostnames" {
  value = data.tivrak_property_account_hostnames.example.hostnames
}
