# Who changed a hostname, and when.
data "tivrak_property_hostname_audit_history" "example" {
  hostname = "downloads.example.com"
}

output "history" {
  value = data.tivrak_property_hostname_audit_history.example.history
}
